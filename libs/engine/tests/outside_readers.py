"""What openpyxl reads from each workbook named on the command line, as one
JSON object per file and line: the validation sources, the conditional
formatting rules' formulas, the defined names, the page margins and setup,
the notes, links, sheet protection, tables, pivot tables, the kinds of chart
the package holds, the cells' formulas and the cells' values (a pivot
table's apart)."""

import json
import sys
import warnings
import zipfile
import re

import openpyxl


def meanings(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path, data_only=True)
        formulas = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    out = {"validations": {}, "rules": {}, "names": {}, "margins": {}, "values": {}, "notes": {},
           "links": {}, "tables": {}, "formulas": {}, "pivots": {}, "pivot_values": {}}
    for other in book.worksheets:
        for pivot in getattr(other, "_pivots", []):
            ref = pivot.location.ref
            out["pivots"][pivot.name] = {"sheet": other.title, "ref": ref,
                                         "values": [f.name for f in pivot.dataFields]}
            for row in other[ref]:
                for cell in row:
                    if cell.value is not None:
                        out["pivot_values"][cell.coordinate] = cell.value
    for dv in sheet.data_validations.dataValidation:
        out["validations"][str(dv.sqref)] = dv.formula1
    for area, rules in formulas.worksheets[0].conditional_formatting._cf_rules.items():
        out["rules"][str(area.sqref)] = [f for rule in rules for f in (rule.formula or [])]
    names = formulas.defined_names
    # A dictionary from openpyxl 3.1, a list before.
    entries = names.items() if hasattr(names, "items") else ((d.name, d) for d in names.definedName)
    for name, defined in entries:
        out["names"][name] = defined.attr_text
    m = sheet.page_margins
    out["margins"] = {"left": m.left, "right": m.right, "top": m.top, "bottom": m.bottom}
    setup = sheet.page_setup
    out["setup"] = {"orientation": setup.orientation, "paper": int(setup.paperSize or 0)}
    out["protected"] = bool(sheet.protection.sheet)
    for name, table in sheet.tables.items():
        out["tables"][name] = table.ref if hasattr(table, "ref") else table
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                out["values"][cell.coordinate] = cell.value
            if cell.comment is not None:
                out["notes"][cell.coordinate] = cell.comment.text
            if cell.hyperlink is not None:
                out["links"][cell.coordinate] = cell.hyperlink.target
    for row in formulas.worksheets[0].iter_rows():
        for cell in row:
            if isinstance(cell.value, str) and cell.value.startswith("="):
                out["formulas"][cell.coordinate] = cell.value[1:]
    # openpyxl keeps no chart it reads: the package's chart parts tell.
    with zipfile.ZipFile(path) as package:
        kinds = []
        for part in sorted(n for n in package.namelist() if re.match(r"xl/charts/chart[0-9]+\.xml$", n)):
            kinds += re.findall(r"<(?:c:)?(\w+Chart)>", package.read(part).decode("utf-8", "replace"))
        out["charts"] = kinds
    return out


for path in sys.argv[1:]:
    print(json.dumps(meanings(path), sort_keys=True))
