# Tests of: Client list, tax-id search and client editor.
