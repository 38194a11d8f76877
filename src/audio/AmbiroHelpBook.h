#pragma once
// The help book registered through Ambiro's global function.
#include "roles/audio/HelpBook.h"

class AmbiroHelpBook : public HelpBook {
public:
    int RegisterMyHelpBook() override;
};
