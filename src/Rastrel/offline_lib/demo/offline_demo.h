/*
 * Developer routines that drive the engine end to end on files: split,
 * rebuild and inspect thermal pictures and raw videos. Each takes one path
 * and reports every step only through the engine log.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void pic_decompose_demo(const char *path);
void aic_pic_decompose_demo(const char *path);
void pic_generate_demo(const char *path);
void aic_pic_generate_demo(const char *path);
void pic_generate_online_demo(const char *path);
void pic_type_test_demo(const char *path);
void pic_write_demo(const char *path);
void video_generate_demo(const char *path);
void video_decompose_demo(const char *path);

#ifdef __cplusplus
}
#endif
