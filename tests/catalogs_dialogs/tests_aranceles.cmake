# Tests of: Tariff search.
