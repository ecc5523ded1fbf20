#include <GLES3/gl3.h>
#include <sqlite3.h>
#include <stb_image.h>
