// The headers every test without a Qt GUI module reads, compiled once for all of them.
#pragma once

#include <QtTest/QtTest>
