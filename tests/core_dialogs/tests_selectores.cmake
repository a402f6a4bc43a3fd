# Tests of the item import and trade-agreement pickers.
qbx_test(test_core_selectores SOURCES test_selectores.cpp LIBS qbx_core qbx_capturas)
