# Tests of TdmPluvexDecVal.
