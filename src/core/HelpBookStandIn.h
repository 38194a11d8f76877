#pragma once
// Stands in for the plug-in library's help-book registration until the library's
// global functions are bound; there is no help book to register yet.
#include "core/HelpBook.h"

class HelpBookStandIn : public HelpBook {
public:
    int RegisterMyHelpBook() override { return 0; }
};
