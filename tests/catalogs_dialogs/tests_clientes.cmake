# Tests of: Client list, tax-id search and client editor.
# The dialogs run over the real client store on an embedded document database and a fixture catalog.
qbx_test(test_clientes SOURCES test_clientes.cpp
  LIBS qbx_localdb_testsupport qbx_catalog_fixture qbx_capturas)
