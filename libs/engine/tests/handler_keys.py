#!/usr/bin/env python3
"""Which parameter keys each command's handler reads, found in the source.

Usage: handler_keys.py ENGINE_DIR
Prints one line per command definition: its id, then the keys its handler
reads, directly or through the functions it hands its parameters to (the
first definition in the same file, else any of that name). A key named by a
variable is found when the variable is a constant of the same file; keys
read in a loop over a list are not found. resolve_sheet_param counts as
reading "sheet" alone: it looks at the sheet prefix of "range" and "cell"
only for commands that take those keys.
"""
import glob
import re
import sys
import re, os, glob
KEYWORDS = {'if','for','while','switch','catch','return','sizeof','decltype','static_assert','alignof','noexcept','requires'}

def strip_comments(s):
    out=[]; i=0; n=len(s)
    while i<n:
        if s.startswith('//',i):
            j=s.find('\n',i); i = n if j<0 else j
        elif s.startswith('/*',i):
            j=s.find('*/',i); i = n if j<0 else j+2
        elif s.startswith('R"',i) and not (i>0 and (s[i-1].isalnum() or s[i-1]=='_')):
            m=re.match(r'R"([^(]*)\(',s[i:]); d=m.group(1); j=s.find(')'+d+'"',i); out.append(s[i:j+len(d)+2]); i=j+len(d)+2
        elif s[i]=='"':
            j=i+1
            while s[j]!='"':
                j+= 2 if s[j]=='\\' else 1
            out.append(s[i:j+1]); i=j+1
        elif s[i]=="'" and not (i>0 and s[i-1].isalnum() and not s[i-2:i] in ('(U','{U',' U','(u','(L',' L')):
            j=i+1
            while s[j]!="'":
                j+= 2 if s[j]=='\\' else 1
            out.append(s[i:j+1]); i=j+1
        else:
            out.append(s[i]); i+=1
    return ''.join(out)

def match_brace(s,i):
    d=0
    while i<len(s):
        c=s[i]
        if s.startswith('R"',i) and (i==0 or not (s[i-1].isalnum() or s[i-1]=='_')):
            m=re.match(r'R"([^(]*)\(',s[i:]); dl=m.group(1); i=s.find(')'+dl+'"',i)+len(dl)+1
        elif c=="'" and not (i>0 and s[i-1].isalnum() and not s[i-2:i] in ('(U','{U',' U','(u','(L',' L')):
            j=i+1
            while s[j]!="'": j+= 2 if s[j]=='\\' else 1
            i=j
        elif c=='"':
            j=i+1
            while s[j]!='"': j+= 2 if s[j]=='\\' else 1
            i=j
        elif c=='{': d+=1
        elif c=='}':
            d-=1
            if d==0: return i
        i+=1
    return len(s)

FUNC_RE = re.compile(r'\b([A-Za-z_]\w*)\s*\(((?:[^()]|\((?:[^()]|\([^()]*\))*\))*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?\{')
funcs = {}   # name -> list of (file, [(position, name) of its JSON parameters], body)
key_params = {}  # name -> positions of parameters that name a key
consts = {}  # file -> {kName: "value"}
def index(root):
    files = [f for f in glob.glob(root+'/**/*.cpp', recursive=True) if '/tests/' not in f]
    for f in files:
        s = strip_comments(open(f).read())
        consts[f] = dict(re.findall(r'\b(k\w+)\s*(?:\[\])?\s*=\s*"(\w+)"', s))
        for m in FUNC_RE.finditer(s):
            name = m.group(1)
            if name in KEYWORDS: continue
            plist = split_args(m.group(2))
            jsonparams = []
            for idx,p in enumerate(plist):
                pm = re.search(r'(?:nlohmann::json|json|Json)\s*&\s*(\w+)\s*$', p.strip())
                if pm: jsonparams.append((idx, pm.group(1)))
            if not jsonparams: continue
            b0 = m.end()-1; b1 = match_brace(s,b0)
            funcs.setdefault(name, []).append((f, jsonparams, s[b0:b1+1]))
            for idx, p in enumerate(plist):
                if re.search(r'string_view\s+\w*key\w*\s*$', p.strip(), re.I):
                    key_params.setdefault(name, set()).add(idx)

def match_paren(s, i):
    d = 0
    while i < len(s):
        if s[i] == '(':
            d += 1
        elif s[i] == ')':
            d -= 1
            if d == 0:
                return i
        elif s[i] == '"':
            j = i + 1
            while j < len(s) and s[j] != '"':
                j += 2 if s[j] == '\\' else 1
            i = j
        i += 1
    return len(s)


def split_args(t):
    out=[]; d=0; cur=''
    for c in t:
        if c in '(<[{': d+=1
        elif c in ')>]}': d-=1
        if c==',' and d==0: out.append(cur); cur=''
        else: cur+=c
    if cur.strip(): out.append(cur)
    return out

def keyval(tok, f):
    tok = tok.strip()
    m = re.fullmatch(r'"(\w+)"', tok)
    if m: return m.group(1)
    if re.fullmatch(r'k\w+', tok) and tok in consts.get(f,{}): return consts[f][tok]
    return None

memo = {}
def keys_of_fn(name, argpos, stack=(), fromfile=None):
    defs=funcs.get(name, [])
    local=[d for d in defs if d[0]==fromfile]
    if local: defs=local
    key=(name,argpos,fromfile if local else None)
    if key in memo: return memo[key]
    if key in stack: return set()
    res=set()
    for (f, jps, body) in defs:
        for idx, pn in jps:
            if idx==argpos: res |= keys_in_body(body, pn, f, stack+(key,))
    memo[key]=res
    return res

STOP = {'engine_execute','check_params','dump','push_back','emplace_back','move','forward','engine_execute_programmatic','refuse_file_dialogs'}
def keys_in_body(body, P, f, stack):
    res=set()
    for m in re.finditer(r'params_(?:str|bool|f64|u32)\(\s*'+P+r'\s*,\s*([^,)]+)', body):
        k=keyval(m.group(1), f); res.add(k) if k else None
    for m in re.finditer(r'\b'+P+r'\s*\.\s*(?:find|contains|value|at|count)\(\s*([^,)]+)', body):
        k=keyval(m.group(1), f); res.add(k) if k else None
    for m in re.finditer(r'\b'+P+r'\s*\[\s*([^\]]+)\]', body):
        k=keyval(m.group(1), f); res.add(k) if k else None
    # P passed whole as an argument
    for m in re.finditer(r'(?<![\w.])'+P+r'\b(?!\s*[.\[(])', body):
        i=m.start(); d=0; j=i-1; commas=0
        while j>=0:
            c=body[j]
            if c in ')]}': d+=1
            elif c in '([{':
                if d==0: break
                d-=1
            elif c==',' and d==0: commas+=1
            elif c==';' and d==0: j=-1; break
            j-=1
        if j<0 or body[j]!='(': continue
        nm = re.search(r'([A-Za-z_]\w*)\s*$', body[:j])
        if not nm: continue
        callee = nm.group(1)
        if callee in KEYWORDS or callee in STOP: continue
        res |= keys_of_fn(callee, commas, stack, f)
        # A key handed to the callee beside the parameters, in an argument
        # the callee names as a key.
        close = match_paren(body, j)
        for pos, arg in enumerate(split_args(body[j + 1:close])):
            k = keyval(arg, f)
            if k and pos in key_params.get(callee, ()):
                res.add(k)
    return res


def definitions(root):
    """(id, handler expression, file) of every CommandDef in the sources."""
    out = []
    for f in sorted(glob.glob(root + '/**/*.cpp', recursive=True)):
        if '/tests/' in f:
            continue
        s = strip_comments(open(f).read())
        ids = dict(re.findall(r'\b(k\w+)\s*=\s*"([\w.]+)"', s))
        for m in re.finditer(r'const CommandDef k\w+ = \{', s):
            block = s[m.end() - 1:match_brace(s, m.end() - 1) + 1]
            idm = re.search(r'\.id = ("([\w.]+)"|(k\w+)),', block)
            cid = idm.group(2) or ids.get(idm.group(3))
            hm = re.search(r'\.handler = (.*?),\n    \.|\.handler = (.*?),\n\}', block, re.S)
            out.append((cid, (hm.group(1) or hm.group(2)).strip(), f))
    return out


def handler_keys(expr, f):
    if expr.startswith('['):
        m = re.match(r'\[[^\]]*\]\s*\(([^)]*)\)[^{]*', expr)
        name = re.search(r'json\s*&\s*(\w+)', m.group(1)).group(1)
        return keys_in_body(expr[m.end():], name, f, ())
    name = re.sub(r'<.*>', '', expr.lstrip('&')).split('::')[-1]
    return keys_of_fn(name, 1, (), f)


def main():
    root = sys.argv[1]
    index(root)
    funcs['resolve_sheet_param'] = [('', [(1, 'params')], '{ params_str(params, "sheet"); }')]
    for cid, expr, f in definitions(root):
        print(' '.join([cid] + sorted(handler_keys(expr, f))))


if __name__ == '__main__':
    main()
