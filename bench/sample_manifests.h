#pragma once

#include "IDuxelWS.h"

// A manifest with `titulos` titles, each with `lineasPorTitulo` lines, `contenedoresPorTitulo`
// containers, one complementary datum and one document: the size of the manifests the benchmarks
// measure.
TDatMan sampleManifest(int titulos, int lineasPorTitulo, int contenedoresPorTitulo);
