# Tests of: Table choice, catalog maintenance grid and reference-data package download.
