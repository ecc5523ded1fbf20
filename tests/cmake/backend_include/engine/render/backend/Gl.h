#pragma once
#include <GL/gl.h>
#include <SDL_opengl.h>
#include <imgui.h>
