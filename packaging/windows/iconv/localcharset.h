/* FreeXL includes this header on Windows without calling anything from it. */
#ifndef TAVRELO_LOCALCHARSET_H
#define TAVRELO_LOCALCHARSET_H
#endif
