#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one arbitrary text to the push envelope and the reply envelope, and
// checks the round trip of the bodies the text names by its "type" (under
// every kind the factory knows the name): each is parsed from the whole tree
// and from its "data", built, printed and read back; aborts when the printed
// build does not read back to the same build.
void FuzzOneInput(const std::uint8_t* data, std::size_t size);

// The same, with the round trip of every body the factory makes, fed the
// whole tree and each of its top-level members: for the seed corpus, where
// the cost of a few hundred round trips per text does not matter.
void FuzzOneInputAllBodies(const std::uint8_t* data, std::size_t size);
