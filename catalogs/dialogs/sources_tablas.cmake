# Table choice, catalog maintenance grid and reference-data package download, relative to catalogs/.
list(APPEND QBX_CATALOGS_SOURCES)
