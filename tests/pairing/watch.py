"""Plays the watch in a pairing exchange, with its own X25519 implementation (python3-cryptography):
request, poll, decrypt the approved reply, then authenticate a Subsonic ping with what it got."""
import base64, hashlib, http.client, json, os, secrets, sys, time

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

PORT = int(os.environ["BRIDGE_PORT"])
HOST = os.environ.get("BRIDGE_HOST", "127.0.0.1")


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def unb64url(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def call(method, path, body=None):
    connection = http.client.HTTPConnection(HOST, PORT, timeout=10)
    connection.request(method, path, body=body)
    response = connection.getresponse()
    return response.status, response.read()


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


key = X25519PrivateKey.generate()
pub = b64url(key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw))
code = "".join(secrets.choice("ABCDEFGHJKLMNPQRSTUVWXYZ23456789") for _ in range(8))

status, body = call("POST", "/pair/request", json.dumps({"pub": pub, "code": code, "name": "Test Watch"}))
if status != 202 or json.loads(body) != {"status": "pending"}:
    fail(f"request answered {status} {body!r}")

deadline = time.time() + 30
while True:
    status, body = call("GET", "/pair/status?pub=" + pub)
    reply = json.loads(body)
    if status == 200 and reply.get("status") == "approved":
        break
    if status == 200 and reply.get("status") == "denied" and os.environ.get("EXPECT_DENIED") == "1":
        print("watch: denied")
        sys.exit(0)
    if status != 200 or reply != {"status": "pending"} or time.time() > deadline:
        fail(f"status answered {status} {body!r}")
    time.sleep(0.05)


def open_reply(with_code):
    sender = X25519PublicKey.from_public_bytes(unb64url(reply["senderPub"]))
    shared = key.exchange(sender)
    derived = HKDF(algorithm=hashes.SHA256(), length=32, salt=with_code.encode(), info=b"orvella-pair-v1").derive(shared)
    return AESGCM(derived).decrypt(unb64url(reply["nonce"]), unb64url(reply["ciphertext"]), None)


try:
    open_reply("ZZZZZZZZ" if code != "ZZZZZZZZ" else "YYYYYYYY")
    fail("a different code opened the reply")
except InvalidTag:
    pass

credentials = json.loads(open_reply(code))
if credentials.get("v") != 1 or credentials.get("user") != "quillmore":
    fail(f"credentials {credentials!r}")
if credentials.get("url") != os.environ["EXPECTED_URL"]:
    fail(f"url {credentials.get('url')!r}")

status, body = call("GET", "/pair/status?pub=" + pub)
if status != 404 or json.loads(body) != {"error": "unknown"}:
    fail(f"second fetch answered {status} {body!r}")

salt = secrets.token_hex(6)
token = hashlib.md5((credentials["pass"] + salt).encode()).hexdigest()
status, body = call("GET", f"/rest/ping.view?u={credentials['user']}&t={token}&s={salt}")
if json.loads(body)["subsonic-response"]["status"] != "ok":
    fail(f"ping with the received credentials: {body!r}")
print("watch: paired and authenticated")
