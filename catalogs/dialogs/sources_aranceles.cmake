# Tariff search, relative to catalogs/.
list(APPEND QBX_CATALOGS_SOURCES)
