#pragma once
// A wrapper of a class object, found by name; class messages go to it. Never released.
#include "library/database/NSObject.h"

class ObjCClass : public NSObject {
public:
    // Raises CocoaUnregisteredClassException for an unknown name; loads and allocates nothing.
    explicit ObjCClass(const QString& className) : NSObject(ClassObjectTag{}, className) {}
};
