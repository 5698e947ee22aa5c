# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the translation sources: every text translated (a missing one shows in English among
the translated ones), the placeholders and key names of each text kept, one mnemonic where the
English has one, and each plural text with the forms its language needs.

Run as `python3 check_translations.py FILE.ts...`; it prints one line per fault and fails if any.
"""
import re
import sys
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(?:\d+|n)")
# Key names as the note shows them beside its menu items and in its descriptions.
KEY = re.compile(r"\b(?:(?:Shift|Ctrl|Alt)\+)*(?:F\d+|Del|Alt)\b")
PLURAL_FORMS = {"de": 2, "ru": 3}


def mnemonics(text):
    return text.replace("&&", "").count("&")


def check(path):
    faults = []
    root = ET.parse(path).getroot()
    language = root.get("language", "").split("_")[0]
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            where = f"{path}: {name}: {source!r}"
            if translation is None or translation.get("type") in ("unfinished", "vanished",
                                                                  "obsolete"):
                faults.append(f"{where}: not translated, or no longer used")
                continue
            forms = [f.text or "" for f in translation.iter("numerusform")] or \
                [translation.text or ""]
            if message.get("numerus") == "yes" and len(forms) != PLURAL_FORMS.get(language):
                faults.append(f"{where}: {len(forms)} plural forms")
            for form in forms:
                if not form.strip():
                    faults.append(f"{where}: empty translation")
                if sorted(PLACEHOLDER.findall(form)) != sorted(PLACEHOLDER.findall(source)):
                    faults.append(f"{where}: placeholders differ in {form!r}")
                if sorted(KEY.findall(form)) != sorted(KEY.findall(source)):
                    faults.append(f"{where}: key names differ in {form!r}")
                if mnemonics(form) != mnemonics(source):
                    faults.append(f"{where}: mnemonics differ in {form!r}")
    return faults


def main():
    faults = [f for path in sys.argv[1:] for f in check(path)]
    for fault in faults:
        print(fault)
    print(f"{len(sys.argv) - 1} translation files, {len(faults)} faults")
    sys.exit(1 if faults or len(sys.argv) < 2 else 0)


if __name__ == "__main__":
    main()
