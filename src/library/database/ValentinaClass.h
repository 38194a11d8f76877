#pragma once
// The engine's entry class; it exists once the engine module has been loaded.
#include "library/database/ObjCClass.h"
#include "library/database/Valentina.h"

class ValentinaClass : public ObjCClass {
public:
    ValentinaClass() : ObjCClass(QStringLiteral("Valentina")) {}
    Valentina Instance();
};
