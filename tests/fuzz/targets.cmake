# The fuzzers (fuzz_<name>.cpp, corpus/<name>) and the decoder tests that are
# also built with the sanitizers; read by the fuzz build and by the main build.
set(ORVAN_FUZZ_TARGETS jsontable datapacket marshal hexresim httpanswer inifile
    resultlist channelmessage standinrequest)
set(ORVAN_SANITIZED_TESTS tst_dataset tst_tabledecoder tst_datapacketdecoder)
