#!/usr/bin/env python3
"""Prints the rows of the lowercase table in libs/core/unicode_case.cpp from
the Unicode database of the running Python. Characters whose lowercase form
has several characters are listed on standard error and handled by hand."""
import sys
maps={}
multi={}
for cp in range(0x110000):
    if 0xD800<=cp<0xE000: continue
    l=chr(cp).lower()
    if l!=chr(cp):
        if len(l)==1: maps[cp]=ord(l)-cp
        else: multi[cp]=l
print("multi",{hex(k):[hex(ord(c)) for c in v] for k,v in multi.items()},file=sys.stderr)
cps=sorted(maps)
entries=[]
i=0
while i<len(cps):
    cp=cps[i]; d=maps[cp]
    # try stride 1 run
    n1=1
    while i+n1<len(cps) and cps[i+n1]==cp+n1 and maps[cps[i+n1]]==d: n1+=1
    n2=1
    while i+n2<len(cps) and cps[i+n2]==cp+2*n2 and maps[cps[i+n2]]==d: n2+=1
    if n2>n1: entries.append((cp,n2,2,d)); i+=n2
    else: entries.append((cp,n1,1,d)); i+=n1
print(len(entries),file=sys.stderr)
print(max(e[1] for e in entries), min(e[3] for e in entries), max(e[3] for e in entries),file=sys.stderr)
for e in entries:
    print("    {0x%04X, %d, %d, %d}," % e)
