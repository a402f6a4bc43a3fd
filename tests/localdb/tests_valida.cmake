# Tests of TdmPluvexDecValida.
