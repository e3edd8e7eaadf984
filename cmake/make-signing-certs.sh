#!/usr/bin/env bash
# Makes the code-signing certificates of one build folder with openssl.
#
#   make-signing-certs.sh CA_DIR OUT_DIR SIGNER_NAME OTHER_NAME
#
# CA_DIR holds the test CA (ca.pem, ca.key) that the test Wine prefix trusts.
# For each kind below OUT_DIR gets KIND.pem (the certificate, followed by its
# issuer when it has one, as osslsigncode takes it) and KIND.key:
#
#   signer       SIGNER_NAME, code signing, issued by the test CA: signs the stand-ins
#   selfsigned   SIGNER_NAME, code signing, issued by itself
#   untrustedca  SIGNER_NAME, code signing, issued by a CA that nobody trusts
#                (made here as untrusted-ca.pem/.key)
#   nocodesign   SIGNER_NAME, issued by the test CA, for server authentication only
#   othername    OTHER_NAME, code signing, issued by the test CA
#
# Everything is made in a scratch folder and moved into OUT_DIR at the end,
# so an interrupted run leaves no half set behind.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 CA_DIR OUT_DIR SIGNER_NAME OTHER_NAME" >&2; exit 2; }
ca_dir=$1 out_dir=$2 signer_name=$3 other_name=$4
days=1825

for f in ca.pem ca.key; do
    [ -f "$ca_dir/$f" ] || { echo "$0: no $ca_dir/$f (run scripts/setup)" >&2; exit 1; }
done

mkdir -p "$out_dir"
work="$(mktemp -d "$out_dir/.making.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cat > "$work/ext.cnf" <<'EOF'
[codesign]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid

[serveronly]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid

[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
EOF

# The subject "/CN=NAME"; openssl separates name parts with "/", so a "/" or
# "\" inside the name is escaped.
subject() {
    local name=${1//\\/\\\\}
    printf '/CN=%s' "${name//\//\\/}"
}

# request KIND NAME: a new key and a certificate request for NAME.
request() {
    openssl req -new -newkey rsa:2048 -nodes -utf8 -subj "$(subject "$2")" \
        -keyout "$work/$1.key" -out "$work/$1.csr" 2>/dev/null
}

# issue KIND NAME EXTENSIONS ISSUER: a certificate for NAME signed by the
# issuer ISSUER.pem/ISSUER.key; KIND.pem holds it followed by the issuer.
issue() {
    request "$1" "$2"
    openssl x509 -req -in "$work/$1.csr" -CA "$4.pem" -CAkey "$4.key" -days "$days" -sha256 \
        -extfile "$work/ext.cnf" -extensions "$3" -out "$work/$1.crt" 2>/dev/null
    cat "$work/$1.crt" "$4.pem" > "$work/$1.pem"
}

# selfsign KIND NAME EXTENSIONS: a certificate for NAME signed by its own key.
selfsign() {
    request "$1" "$2"
    openssl x509 -req -in "$work/$1.csr" -signkey "$work/$1.key" -days "$days" -sha256 \
        -extfile "$work/ext.cnf" -extensions "$3" -out "$work/$1.pem" 2>/dev/null
}

selfsign untrusted-ca "Norvak Untrusted Test CA" ca
issue signer      "$signer_name" codesign   "$ca_dir/ca"
issue othername   "$other_name"  codesign   "$ca_dir/ca"
issue nocodesign  "$signer_name" serveronly "$ca_dir/ca"
issue untrustedca "$signer_name" codesign   "$work/untrusted-ca"
selfsign selfsigned "$signer_name" codesign

for kind in untrusted-ca signer othername nocodesign untrustedca selfsigned; do
    chmod 600 "$work/$kind.key"
    mv -f "$work/$kind.key" "$work/$kind.pem" "$out_dir/"
done
