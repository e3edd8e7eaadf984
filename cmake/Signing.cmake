# Authenticode signing of the build's Windows files with test certificates.
#
# The test CA in NORVAK_TEST_CA_DIR (made by scripts/setup, trusted only in the
# test Wine prefix) issues the certificate that signs the stand-ins, in the
# name NORVAK_SIGNER_NAME. The other certificates exist to sign test fixtures
# that the integrity check must refuse. All of them live in
# ${CMAKE_BINARY_DIR}/signing and are made again only when the CA, a name or
# the script changes.
#
#   norvak_sign(TARGET)
#       signs TARGET's file after each link, as the maker signs its files
#   norvak_signed_fixtures(SOURCE_TARGET target PREFIX name)
#       target "<name>_fixtures", which writes into ${CMAKE_BINARY_DIR}/bin
#       <name>_<variant>.dll (.exe for a program) for each variant:
#         signed       signed as by norvak_sign
#         unsigned     the linked file without any signature
#         flipped      signed, then one byte of the signed content inverted
#         selfsigned   signed with the right name by a certificate that issued itself
#         untrustedca  signed with the right name by a CA that is not trusted
#         nocodesign   signed with the right name, trusted, but not for code signing
#         othername    signed, trusted, code signing, in NORVAK_TEST_OTHER_SIGNER_NAME

# The scripts run openssl and osslsigncode from PATH; a missing tool fails here,
# at configure time, rather than in the middle of a build.
find_program(NORVAK_BASH bash REQUIRED)
find_program(NORVAK_OPENSSL openssl REQUIRED)
find_program(NORVAK_OSSLSIGNCODE osslsigncode REQUIRED)

# The name of the trusted code-signing fixture that is not the expected signer.
set(NORVAK_TEST_OTHER_SIGNER_NAME "Norvak Test Other Signer")

set(NORVAK_SIGNING_DIR ${CMAKE_BINARY_DIR}/signing)
set(NORVAK_SIGN_PE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/sign-pe.sh)
set(NORVAK_SIGN_PE ${NORVAK_BASH} ${NORVAK_SIGN_PE_SCRIPT})

set(NORVAK_SIGNING_FILES)
foreach(kind signer selfsigned untrustedca nocodesign othername untrusted-ca)
    list(APPEND NORVAK_SIGNING_FILES
        ${NORVAK_SIGNING_DIR}/${kind}.pem ${NORVAK_SIGNING_DIR}/${kind}.key)
endforeach()

add_custom_command(OUTPUT ${NORVAK_SIGNING_FILES}
    COMMAND ${NORVAK_BASH} ${CMAKE_CURRENT_LIST_DIR}/make-signing-certs.sh
            ${NORVAK_TEST_CA_DIR} ${NORVAK_SIGNING_DIR}
            ${NORVAK_SIGNER_NAME} ${NORVAK_TEST_OTHER_SIGNER_NAME}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-signing-certs.sh
            ${NORVAK_TEST_CA_DIR}/ca.pem ${NORVAK_TEST_CA_DIR}/ca.key
    COMMENT "Making the code-signing certificates"
    VERBATIM)
add_custom_target(norvak_signing_certs DEPENDS ${NORVAK_SIGNING_FILES})

# norvak_sign(TARGET): signs the target's file after each link.
function(norvak_sign target)
    add_dependencies(${target} norvak_signing_certs)
    # A new certificate links and signs the file again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
        ${NORVAK_SIGNING_DIR}/signer.pem ${NORVAK_SIGNING_DIR}/signer.key)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${NORVAK_SIGN_PE} sign
                ${NORVAK_SIGNING_DIR}/signer.pem ${NORVAK_SIGNING_DIR}/signer.key
                $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()

# norvak_signed_fixtures(SOURCE_TARGET target PREFIX name): see above.
function(norvak_signed_fixtures)
    cmake_parse_arguments(F "" "SOURCE_TARGET;PREFIX" "" ${ARGN})
    if(NOT F_SOURCE_TARGET OR NOT F_PREFIX)
        message(FATAL_ERROR "norvak_signed_fixtures needs SOURCE_TARGET and PREFIX")
    endif()
    get_target_property(type ${F_SOURCE_TARGET} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(ext .exe)
    else()
        set(ext .dll)
    endif()
    set(in $<TARGET_FILE:${F_SOURCE_TARGET}>)
    set(out ${CMAKE_BINARY_DIR}/bin/${F_PREFIX})
    set(dir ${NORVAK_SIGNING_DIR})

    # The source may be signed already (by norvak_sign): every variant starts
    # from the file without its signature.
    set(unsigned ${out}_unsigned${ext})
    set(outputs ${unsigned})
    set(commands)
    foreach(pair signed:signer selfsigned untrustedca nocodesign othername)
        string(REPLACE ":" ";" pair "${pair}")
        list(GET pair 0 variant)
        list(GET pair -1 cert)
        list(APPEND outputs ${out}_${variant}${ext})
        list(APPEND commands COMMAND ${NORVAK_SIGN_PE} sign
            ${dir}/${cert}.pem ${dir}/${cert}.key ${unsigned} ${out}_${variant}${ext})
    endforeach()
    list(APPEND outputs ${out}_flipped${ext})

    add_custom_command(OUTPUT ${outputs}
        COMMAND ${NORVAK_SIGN_PE} unsign ${in} ${unsigned}
        ${commands}
        COMMAND ${NORVAK_SIGN_PE} flip ${out}_signed${ext} ${out}_flipped${ext}
        DEPENDS ${F_SOURCE_TARGET} norvak_signing_certs ${NORVAK_SIGNING_FILES}
                ${NORVAK_SIGN_PE_SCRIPT}
        COMMENT "Signing the fixtures ${F_PREFIX}_*${ext}"
        VERBATIM)
    add_custom_target(${F_PREFIX}_fixtures DEPENDS ${outputs})
endfunction()
