#!/usr/bin/python3
"""Saves a workbook again as an .xls that opens only with a password, as a spreadsheet program
does when a school protects its roster. The import must say so rather than call it damaged.
Needs LibreOffice (libreoffice-calc-nogui) and python3-uno; the result is committed, so run this
again only when the fixture must change.

    /usr/bin/python3 tests/data/protect_workbook.py SOURCE.xls OUTPUT.xls [PASSWORD]
"""
import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

PORT = 20891


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect():
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(60):
        try:
            return resolver.resolve(f"uno:socket,host=127.0.0.1,port={PORT};urp;StarOffice.ComponentContext")
        except Exception:
            time.sleep(1)
    raise RuntimeError("LibreOffice did not answer")


def main():
    source, output = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    password = sys.argv[3] if len(sys.argv) > 3 else "roster"
    with tempfile.TemporaryDirectory() as profile:
        office = subprocess.Popen(["soffice", "--headless", "--norestore",
                                   "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                                   f"--accept=socket,host=127.0.0.1,port={PORT};urp;"])
        desktop = None
        try:
            context = connect()
            desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
            book = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0,
                                                (prop("Hidden", True),))
            book.storeToURL(uno.systemPathToFileUrl(output),
                            (prop("FilterName", "MS Excel 97"), prop("Password", password)))
            book.close(True)
        finally:
            if desktop is not None:
                try:
                    desktop.terminate()
                except Exception:
                    pass
            office.wait(timeout=60)


if __name__ == "__main__":
    main()
