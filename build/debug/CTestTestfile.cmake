# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build/debug
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("engine")
subdirs("services")
subdirs("game")
subdirs("content")
subdirs("app")
subdirs("tests")
subdirs("bench")
