// The headers nearly every test of the widgets reads, compiled once for all of them: QtTest and the
// common widgets, the message seam, the global data module and the catalog and document database
// fixtures with the layers they reach.
#pragma once

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "pluvexdec_fixture.h"
#include "qbx_mensajes.h"
