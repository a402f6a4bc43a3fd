#!/usr/bin/env python3
# Writes polizas.xls, a workbook of the older binary format with the póliza-lines layout that the
# Excel dialog's test opens: one sheet, the ten headers and one line. Run it from this folder.
import struct

def rec(tipo, datos):
    return struct.pack('<HH', tipo, len(datos)) + datos

def bof(dt):
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, dt, 0x0DBB, 0x07CC, 0, 6))

def texto16(s):
    return struct.pack('<HB', len(s), 1) + s.encode('utf-16-le')

titulos = ['PDA', 'CANTIDAD', 'UNIDAD', 'KILOS', 'POS.ARANCELARIA', 'DESCRIPCION', 'VALOR FOB', 'VALOR CIF',
           'GRAV.', 'TOTAL DERECHOS']
cadenas = titulos + ['0101.21.00.00.00', 'CABALLOS REPRODUCTORES', 'U']
sst = rec(0x00FC, struct.pack('<II', len(cadenas), len(cadenas)) + b''.join(texto16(s) for s in cadenas))

celdas = [(0, c, c) for c in range(len(titulos))]
celdas += [(1, 0, 1.0), (1, 1, 2.0), (1, 2, 12), (1, 3, 450.5), (1, 4, 10), (1, 5, 11), (1, 6, 1200.0),
           (1, 7, 1350.25), (1, 8, 15.0), (1, 9, 202.54)]

def hoja(celdas, filas, columnas):
    cuerpo = bof(0x0010) + rec(0x0200, struct.pack('<IIHHH', 0, filas, 0, columnas, 0))
    for fila, col, valor in celdas:
        if isinstance(valor, int):
            cuerpo += rec(0x00FD, struct.pack('<HHHI', fila, col, 15, valor))
        else:
            cuerpo += rec(0x0203, struct.pack('<HHHd', fila, col, 15, valor))
    return cuerpo + rec(0x000A, b'')

hoja1 = hoja(celdas, 2, len(titulos))

def boundsheet(pos, nombre):
    return rec(0x0085, struct.pack('<IHBB', pos, 0, len(nombre), 1) + nombre.encode('utf-16-le'))

inicio = bof(0x0005) + rec(0x0042, struct.pack('<H', 1200))
largo_bs = lambda n: 4 + 8 + 2 * len(n)
globales_len = len(inicio) + largo_bs('Poliza') + len(sst) + 4
libro = inicio + boundsheet(globales_len, 'Poliza') + sst + rec(0x000A, b'') + hoja1
assert len(libro) <= 4096
libro += b'\0' * (4096 - len(libro))

FREE, END, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
cabecera = bytes.fromhex('d0cf11e0a1b11ae1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
cabecera += b'\0' * 6 + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, END, 0, END, 0)
cabecera += struct.pack('<I', 0) + struct.pack('<I', FREE) * 108
assert len(cabecera) == 512
fat = [FATSECT, END] + [i + 1 for i in range(2, 9)] + [END]
fat += [FREE] * (128 - len(fat))
fat = struct.pack('<128I', *fat)

def entrada(nombre, tipo, hijo, inicio, tam):
    n = (nombre + '\0').encode('utf-16-le') if nombre else b''
    return (n.ljust(64, b'\0') + struct.pack('<HBB', len(n), tipo, 1) +
            struct.pack('<III', NOSTREAM, NOSTREAM, hijo) + b'\0' * 16 + struct.pack('<I', 0) + b'\0' * 16 +
            struct.pack('<III', inicio, tam, 0))

directorio = (entrada('Root Entry', 5, 1, END, 0) + entrada('Workbook', 2, NOSTREAM, 2, 4096) +
              entrada('', 0, NOSTREAM, 0, 0) * 2)
assert len(directorio) == 512
open('polizas.xls', 'wb').write(cabecera + fat + directorio + libro)
