/*
 * Turns the command line into options, prepares the data directory and runs the game; the exit
 * status is the parser's, 2 when the directory fails, or the game's own.
 */
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  app::Options options;
  std::string text;
  if (const int status = app::parseOptions(argc, argv, options, text); status != app::kRunGame) {
    if (status == 0)
      std::cout << text;
    else
      std::cerr << "gearbolt: " << text << "\n";
    return status;
  }
  std::string note, error;
  if (!app::prepareDataDir(options, note, error)) {
    std::cerr << "gearbolt: " << error << "\n";
    return 2;
  }
  if (!note.empty()) std::cerr << "gearbolt: " << note << "\n";
  app::App game(std::move(options));
  return game.run();
}
