/* Temporary bodies until the routines land. */
#include "src/Rastrel/offline_lib/demo/offline_demo.h"

void pic_decompose_demo(const char *path) { (void)path; }
void aic_pic_decompose_demo(const char *path) { (void)path; }
void pic_generate_demo(const char *path) { (void)path; }
void aic_pic_generate_demo(const char *path) { (void)path; }
void pic_generate_online_demo(const char *path) { (void)path; }
void pic_type_test_demo(const char *path) { (void)path; }
void pic_write_demo(const char *path) { (void)path; }
void video_generate_demo(const char *path) { (void)path; }
void video_decompose_demo(const char *path) { (void)path; }
