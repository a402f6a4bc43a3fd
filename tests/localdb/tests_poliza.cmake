# Tests of TdmPluvexDecPoliza.
