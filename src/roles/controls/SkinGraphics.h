#pragma once
// The skin pictures the drawn controls use.
class SkinGraphics {
public:
    virtual ~SkinGraphics() = default;
    // Loads every skin picture set (knobs, digits, toolbar items).
    virtual void LoadAllGraphics() = 0;
};
