# Item import and trade-agreement pickers, relative to core/.
list(APPEND QBX_CORE_SOURCES)
