# Lays documents out for Kelmirad's document converter, one file at a time, with one LibreOffice
# that stays alive: the converter runs this script with /usr/bin/python3 (Debian's python3-uno) as
#
#   office-worker.py OFFICE PROFILE [prepare]
#
# It starts OFFICE headless with the profile folder PROFILE, then reads one request per line on
# standard input and answers each with one line on standard output, both JSON objects. Each file is
# loaded, laid out and stored by a Basic function that the worker puts into LibreOffice's own
# Standard library: one call per file instead of a round trip per call into the document. All files
# are shown in turn in one hidden frame that the worker keeps.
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


# The Basic function that lays one file out inside LibreOffice. It answers in one line: "pages <n>"
# (the page count from the layout), "stored", "notloaded <reason>" or "notstored <reason>".
LAYOUT_MODULE = "KelmiradLayout"
LAYOUT_BASIC = """
Function LayOut(oFrame As Object, sSource As String, aLoad As Variant, sFormat As String, sOutput As String) As String
    Dim oDoc As Object
    On Error GoTo NotLoaded
    oDoc = oFrame.loadComponentFromURL(sSource, "_self", 0, aLoad)
    If IsNull(oDoc) Then
        LayOut = "notloaded "
        Exit Function
    End If
    On Error GoTo NotStored
    If sFormat = "" And oDoc.supportsService("com.sun.star.text.TextDocument") Then
        Dim nPages As Long
        nPages = oDoc.getCurrentController().getPropertyValue("PageCount")
        If nPages > 0 Then
            CloseInFrame(oFrame, oDoc)
            LayOut = "pages " & nPages
            Exit Function
        End If
    End If
    Dim aStore(0) As New com.sun.star.beans.PropertyValue
    aStore(0).Name = "FilterName"
    If sFormat = "docx" Then
        aStore(0).Value = "MS Word 2007 XML"
    ElseIf oDoc.supportsService("com.sun.star.sheet.SpreadsheetDocument") Then
        aStore(0).Value = "calc_pdf_Export"
    Else
        aStore(0).Value = "writer_pdf_Export"
    End If
    oDoc.storeToURL(sOutput, aStore())
    CloseInFrame(oFrame, oDoc)
    LayOut = "stored"
    Exit Function
NotLoaded:
    LayOut = "notloaded " & Error$
    Exit Function
NotStored:
    LayOut = "notstored " & Error$
    On Error Resume Next
    CloseInFrame(oFrame, oDoc)
End Function

' The document leaves the frame first: closing a document closes the frame that shows it.
Sub CloseInFrame(oFrame As Object, oDoc As Object)
    oFrame.setComponent(Nothing, Nothing)
    oDoc.close(True)
End Sub
"""


def layout_script(context):
    manager = context.ServiceManager
    libraries = manager.createInstanceWithContext("com.sun.star.script.ApplicationScriptLibraryContainer", context)
    libraries.loadLibrary("Standard")
    standard = libraries.getByName("Standard")
    if standard.hasByName(LAYOUT_MODULE):
        standard.replaceByName(LAYOUT_MODULE, LAYOUT_BASIC)
    else:
        standard.insertByName(LAYOUT_MODULE, LAYOUT_BASIC)
    provider = manager.createInstanceWithContext("com.sun.star.script.provider.MasterScriptProviderFactory",
                                                 context).createScriptProvider("")
    return provider.getScript("vnd.sun.star.script:Standard.%s.LayOut?language=Basic&location=application"
                              % LAYOUT_MODULE)


def mark_version_seen(context):
    provider = context.ServiceManager.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider",
                                                                context)
    product = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                   property_values(nodepath="/org.openoffice.Setup/Product"))
    product.setPropertyValue("ooSetupLastVersion", product.getPropertyValue("ooSetupVersion"))
    product.commitChanges()


def layout_frame(context, desktop):
    # One hidden frame holds every document in turn: a frame of its own per document would cost
    # the office new windows each time, and making them loads a module by path every time. The
    # frame has no layout manager: with one, every document shown would get its tool bars, menus and
    # four docking windows made anew, each window again loading a module by path.
    creator = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.TaskCreator", context)
    frame = creator.createInstanceWithArguments(property_values(FrameName="kelmirad-layout", MakeVisible=False,
                                                                ParentFrame=desktop))
    frame.setPropertyValue("LayoutManager", None)
    return frame


def lay_out(script, frame, request):
    arguments = {"Hidden": True, "ReadOnly": True, "MacroExecutionMode": 0, "UpdateDocMode": 0}
    if request.get("filter"):
        # "name:options", as on LibreOffice's command line.
        name, _, options = request["filter"].partition(":")
        arguments["FilterName"] = name
        if options:
            arguments["FilterOptions"] = options
    load = uno.Any("[]com.sun.star.beans.PropertyValue", property_values(**arguments))
    output = uno.systemPathToFileUrl(request["output"]) if request.get("output") else ""
    parameters = (frame, uno.systemPathToFileUrl(request["source"]), load, request.get("format") or "", output)
    reply = uno.invoke(script, "invoke", (parameters, (), ()))[0]
    outcome, _, reason = reply.partition(" ")
    # Basic tells an exception as "An exception occurred Type: ... Message: ..."; the message is the reason.
    reason = " ".join(reason.split()).partition("Message: ")[2] or " ".join(reason.split())
    if outcome == "pages":
        return {"loaded": True, "stored": False, "pages": int(reason)}
    if outcome == "stored":
        return {"loaded": True, "stored": True, "pages": -1}
    if outcome == "notloaded":
        return {"loaded": False, "error": reason}
    return {"loaded": True, "stored": False, "error": reason}


def renew_frame(context, desktop, frame):
    try:
        frame.close(True)
    except UnoException:
        pass  # already gone
    return layout_frame(context, desktop)


def answer(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def main():
    executable, profile = sys.argv[1], sys.argv[2]
    office, context = connect(executable, profile)
    if sys.argv[3:] == ["prepare"]:
        mark_version_seen(context)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    try:
        script = layout_script(context)
    except UnoException as error:
        office.kill()
        fail(CANNOT_START, "Die Basic-Funktion des Arbeitsprozesses ließ sich nicht anlegen: %s" % error.Message)
    try:
        frame = layout_frame(context, desktop)
    except UnoException as error:
        office.kill()
        fail(CANNOT_START, "Das unsichtbare Fenster des Arbeitsprozesses ließ sich nicht anlegen: %s" % error.Message)
    answer({"ready": True})
    for line in sys.stdin:
        if not line.strip():
            continue
        request = json.loads(line)
        try:
            try:
                result = lay_out(script, frame, request)
            except (DisposedException, RuntimeException):
                raise
            except UnoException as error:
                result = {"loaded": False, "error": error.Message}
            if "error" in result:
                # A file that failed may leave the frame half torn down; the next one gets a new frame.
                frame = renew_frame(context, desktop, frame)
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
    from com.sun.star.lang import DisposedException
    from com.sun.star.uno import Exception as UnoException
    from com.sun.star.uno import RuntimeException
    main()
