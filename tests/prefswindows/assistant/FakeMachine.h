#pragma once
// A computer described by the test, which counts how often the assistant asked about it.
#include "prefswindows/assistant/MachineFacts.h"

class FakeMachine : public MachineFacts {
public:
    FakeMachine(int processors, double megabytes) : processors_(processors), megabytes_(megabytes) {}
    void Set(int processors, double megabytes) {
        processors_ = processors;
        megabytes_ = megabytes;
    }
    int UsableProcessors() const override {
        ++asked_;
        return processors_;
    }
    double PhysicalMemoryBytes() const override { return megabytes_ * 1024 * 1024; }
    int Asked() const { return asked_; }

private:
    int processors_;
    double megabytes_;
    mutable int asked_ = 0;
};
