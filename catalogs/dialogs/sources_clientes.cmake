# Client list, tax-id search and client editor, relative to catalogs/.
list(APPEND QBX_CATALOGS_SOURCES)
