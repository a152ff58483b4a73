# Lays documents out for Kelmirad's document converter, one file at a time, with one LibreOffice
# that stays alive: the converter runs this script with /usr/bin/python3 (Debian's python3-uno) as
#
#   office-worker.py OFFICE PROFILE [prepare]
#
# It starts OFFICE headless with the profile folder PROFILE, then reads one request per line on
# standard input and answers each with one line on standard output, both JSON objects:
#   ready:    {"ready": true, "version": "..."}            once LibreOffice takes requests
#   request:  {"id": n, "source": path, "filter": import filter ("name" or "name:options") or "",
#              "format": "pdf" | "docx" | "", "output": path or ""}
#   answer:   {"id": n, "loaded": true, "pages": n, "stored": bool}
#             {"id": n, "loaded": false, "error": "..."}
# An empty format asks only for the page count: a text document is laid out and its pages read
# from the layout, nothing is written; other documents (spreadsheets) are stored as PDF to output
# ("stored": true), whose pages the converter counts. When LibreOffice dies the worker ends with
# exit code 70; when it cannot start, with code 2; the reason goes to standard error. The worker
# ends LibreOffice and itself when its standard input closes.
#
# With "prepare" the worker readies PROFILE to be copied for other workers: it marks the profile as
# having seen this version of LibreOffice, which a headless office never does itself; without the
# mark every start runs LibreOffice's graphics self-tests, seconds per start. The mark is written
# when LibreOffice ends, so the caller closes standard input once "ready" came and waits for the end.
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import time

PR_SET_PDEATHSIG = 1
OFFICE_DIED = 70
CANNOT_START = 2


def die_with_parent():
    # The office goes when this worker goes, even when the worker is killed.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def fail(code, message):
    sys.stderr.write(message + "\n")
    sys.stderr.flush()
    sys.exit(code)


def office_binary(executable):
    # The launcher script and its splash helper would stand between this worker and the office;
    # started directly, the office dies with the worker.
    found = shutil.which(executable) or executable
    real = os.path.realpath(found)
    binary = os.path.join(os.path.dirname(real), "soffice.bin")
    return binary if os.path.isfile(binary) else real


def start_office(executable, profile, pipe):
    arguments = [
        office_binary(executable),
        "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.abspath(profile)),
        "--headless", "--invisible", "--nocrashreport", "--nodefault", "--nologo",
        "--nofirststartwizard", "--norestore", "--nolockcheck",
        "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe,
    ]
    try:
        return subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    except OSError as error:
        fail(CANNOT_START, "%s: %s" % (executable, error.strerror))


def connect(executable, profile):
    pipe = "kelmirad-office-%d" % os.getpid()
    office = start_office(executable, profile, pipe)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return office, context
        except NoConnectException:
            code = office.poll()
            if code == 81:
                # A new profile makes the office restart itself once.
                office = start_office(executable, profile, pipe)
            elif code is not None:
                fail(CANNOT_START, "LibreOffice endete beim Start mit dem Code %d." % code)
            time.sleep(0.05)


def property_values(**values):
    result = []
    for name, value in values.items():
        item = PropertyValue()
        item.Name = name
        item.Value = value
        result.append(item)
    return tuple(result)


def laid_out_pages(document):
    if not document.supportsService("com.sun.star.text.TextDocument"):
        return -1
    return document.getCurrentController().getPropertyValue("PageCount")


def export_filter(document, format):
    if format == "docx":
        return "MS Word 2007 XML"
    if document.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
        return "calc_pdf_Export"
    return "writer_pdf_Export"


def mark_version_seen(context):
    provider = context.ServiceManager.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider",
                                                                context)
    product = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                   property_values(nodepath="/org.openoffice.Setup/Product"))
    product.setPropertyValue("ooSetupLastVersion", product.getPropertyValue("ooSetupVersion"))
    product.commitChanges()


def lay_out(desktop, request):
    arguments = {"Hidden": True, "ReadOnly": True, "MacroExecutionMode": 0, "UpdateDocMode": 0}
    if request.get("filter"):
        # "name:options", as on LibreOffice's command line.
        name, _, options = request["filter"].partition(":")
        arguments["FilterName"] = name
        if options:
            arguments["FilterOptions"] = options
    try:
        document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(request["source"]), "_blank", 0,
                                                property_values(**arguments))
    except (IllegalArgumentException, IOException) as error:
        return {"loaded": False, "error": error.Message}
    if document is None:
        return {"loaded": False, "error": ""}
    try:
        pages = -1 if request.get("format") else laid_out_pages(document)
        if pages > 0:
            return {"loaded": True, "stored": False, "pages": pages}
        document.storeToURL(uno.systemPathToFileUrl(request["output"]),
                            property_values(FilterName=export_filter(document, request.get("format") or "pdf")))
        return {"loaded": True, "stored": True, "pages": -1}
    except IOException as error:
        return {"loaded": True, "stored": False, "error": error.Message}
    finally:
        document.close(True)


def answer(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def main():
    executable, profile = sys.argv[1], sys.argv[2]
    office, context = connect(executable, profile)
    if sys.argv[3:] == ["prepare"]:
        mark_version_seen(context)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    answer({"ready": True})
    for line in sys.stdin:
        if not line.strip():
            continue
        request = json.loads(line)
        try:
            result = lay_out(desktop, request)
        except (DisposedException, RuntimeException) as error:
            office.kill()
            fail(OFFICE_DIED, "LibreOffice ist abgestürzt: %s" % error.Message)
        result["id"] = request["id"]
        answer(result)
    try:
        desktop.terminate()
    except (DisposedException, RuntimeException):
        pass
    office.wait()


if __name__ == "__main__":
    die_with_parent()
    if os.getppid() == 1:
        sys.exit(0)
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
    from com.sun.star.io import IOException
    from com.sun.star.lang import DisposedException, IllegalArgumentException
    from com.sun.star.uno import RuntimeException
    main()
