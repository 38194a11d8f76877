#pragma once
// The application's help book, registered by the audio plug-in library's global
// function at start-up.
class HelpBook {
public:
    virtual ~HelpBook() = default;
    // The registration's status (0 success); start-up does not examine it.
    virtual int RegisterMyHelpBook() = 0;
};
