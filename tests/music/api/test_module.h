/* Four-channel "M.K." modules made in code for the tests, so every expected value follows from
 * a few lines here: each order plays pattern 0, whose first row sets speed 1 (a row is one tick,
 * 882 frames at tempo 125) and starts a looped square wave on channel 0 that sounds to the end.
 * The same song comes as an Impulse Tracker module too, for tests that hold every format to the
 * same entry points. */
#ifndef VELQUOR_TESTS_MUSIC_API_TEST_MODULE_H
#define VELQUOR_TESTS_MUSIC_API_TEST_MODULE_H

#include <stddef.h>

#define TEST_MODULE_ROWS 64
#define TEST_MODULE_FRAMES_PER_ROW 882

typedef struct {
  unsigned char* bytes;
  size_t size;
} TestModule;

/* A module with this title (at most 20 characters) that plays `orders` positions (1 .. 128). */
TestModule make_test_module(const char* title, int orders);
/* The same song as an Impulse Tracker module, which the library tells apart by its content. */
TestModule make_test_it_module(const char* title, int orders);
typedef TestModule (*TestModuleMaker)(const char* title, int orders);
#define TEST_MODULE_FORMATS 2
extern const TestModuleMaker test_module_makers[TEST_MODULE_FORMATS]; /* both of the above */
void free_test_module(TestModule* module);

/* Writes `padding` filler bytes and then the module to path; 1 on success. */
int write_test_module(const TestModule* module, const char* path, size_t padding);

#endif
