#pragma once
// The help book registered through Ambiro's global function.
#include "core/HelpBook.h"

class AmbiroHelpBook : public HelpBook {
public:
    int RegisterMyHelpBook() override;
};
