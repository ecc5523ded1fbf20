# CMake generated Testfile for 
# Source directory: /work/main/game
# Build directory: /work/main/build/debug/game
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
