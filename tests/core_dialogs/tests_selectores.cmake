# Tests of the item import and trade-agreement pickers.
