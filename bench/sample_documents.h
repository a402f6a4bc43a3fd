#pragma once

#include "IDuxelWS.h"

// A declaration with `items` items, each with documents, complementary data,
// an advantage and taxes: the size of the documents the benchmarks measure.
TDatDec sampleDeclaration(int items);
