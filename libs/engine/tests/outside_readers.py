"""What openpyxl reads from each workbook named on the command line, as one
JSON object per file and line: the validation sources, the conditional
formatting rules' formulas, the defined names, the page margins and the
cells' values."""

import json
import sys
import warnings

import openpyxl


def meanings(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path, data_only=True)
        formulas = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    out = {"validations": {}, "rules": {}, "names": {}, "margins": {}, "values": {}}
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
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                out["values"][cell.coordinate] = cell.value
    return out


for path in sys.argv[1:]:
    print(json.dumps(meanings(path), sort_keys=True))
