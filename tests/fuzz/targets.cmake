# The fuzzers (fuzz_<name>.cpp, corpus/<name>) and the decoder tests that are
# also built with the sanitizers; read by the fuzz build and by the main build.
set(ORVAN_FUZZ_TARGETS jsontable datapacket marshal hexresim httpanswer inifile
    resultlist channelmessage standinrequest)
# Fuzzers whose coverage depends on timing (how a loopback socket hands over
# the bytes), so that a fixed seed does not give fixed inputs: the test label
# only replays their corpus, and campaign.sh explores them.
set(ORVAN_TIMED_FUZZ_TARGETS httpanswer)
set(ORVAN_SANITIZED_TESTS tst_dataset tst_tabledecoder tst_datapacketdecoder)
