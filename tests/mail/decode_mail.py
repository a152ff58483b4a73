#!/usr/bin/python3
"""Decodes a stored test message with Python's own email package and prints what the tests check
as JSON: decoded headers, body, attachments (base64 of their bytes), the raw header lines and
whether every line ends in CRLF. The envelope is read from the .json beside the .eml."""

import base64
import email
import email.policy
import json
import os
import sys

path = sys.argv[1]
raw = open(path, "rb").read()
message = email.message_from_bytes(raw, policy=email.policy.default)
head = raw.split(b"\r\n\r\n", 1)[0]
header_lines = head.split(b"\r\n")
lines = raw.split(b"\n")
result = {
    "crlf": all(l.endswith(b"\r") for l in lines[:-1]),
    "header_ascii": all(all(b < 128 for b in l) for l in header_lines),
    "header_max": max(len(l) for l in header_lines),
    "header_names": [l.split(b":", 1)[0].decode() for l in header_lines if l and l[:1] not in (b" ", b"\t")],
    "subject": str(message["subject"]),
    "from": str(message["from"]),
    "to": str(message["to"] or ""),
    "cc": str(message["cc"] or ""),
    "date": str(message["date"]),
    "message_id": str(message["message-id"] or ""),
    "mime_version": str(message["mime-version"] or ""),
    "body": "",
    "body_encoding": "",
    "attachments": [],
}
for part in message.walk():
    if part.is_multipart():
        continue
    if part.get_content_disposition() == "attachment" or part.get_filename():
        result["attachments"].append({
            "filename": part.get_filename(),
            "type": part.get_content_type(),
            "encoding": str(part["content-transfer-encoding"]),
            "data": base64.b64encode(part.get_payload(decode=True)).decode(),
            "charset": part.get_content_charset() or "",
            "text": part.get_content() if part.get_content_maintype() == "text" else "",
        })
    elif part.get_content_type() == "text/plain" and not result["body"]:
        result["body"] = part.get_content()
        result["body_encoding"] = str(part["content-transfer-encoding"])
        result["body_charset"] = part.get_content_charset()
envelope = os.path.splitext(path)[0] + ".json"
if os.path.exists(envelope):
    result["envelope"] = json.load(open(envelope))
print(json.dumps(result))
