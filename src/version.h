/*
 * Defines the version as a string literal, which adjacent literals can join.
 */
#pragma once
#define ZL_VERSION_TEXT "4.1"
