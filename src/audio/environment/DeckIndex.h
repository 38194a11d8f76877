#pragma once
// Deck-indexed arrays of the environment: a deck outside 1-4 raises the out-of-bounds error
// instead of reaching past the array (index 0 exists but is never used).
#include "core/Exceptions.h"

#include <array>

template <typename T>
T& AtDeck(std::array<T, 5>& perDeck, int deck) {
    if (deck < 1 || deck > 4)
        throw OutOfBoundsException(QStringLiteral("No deck %1").arg(deck));
    return perDeck[size_t(deck)];
}

template <typename T>
const T& AtDeck(const std::array<T, 5>& perDeck, int deck) {
    if (deck < 1 || deck > 4)
        throw OutOfBoundsException(QStringLiteral("No deck %1").arg(deck));
    return perDeck[size_t(deck)];
}
