#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::parseOptions(argc, argv, options, error)) {
    std::cerr << "gearbolt: " << error << "\n" << app::usage();
    return 2;
  }
  if (options.help) {
    std::cout << app::usage();
    return 0;
  }
  app::App game(std::move(options));
  return game.run();
}
