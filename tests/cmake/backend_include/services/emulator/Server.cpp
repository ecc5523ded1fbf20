#include <httplib.h>
#include <sqlite3.h>
