# Tests of TdmPluvexDec.
