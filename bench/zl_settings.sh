# Sourced by the benchmark scripts: zl_settings PORT [BAUD] prints a settings
# file (ra-comm.def) with "Comm. port" = PORT and "Baud rate" = BAUD (9600
# unless given), the other settings at their defaults.
zl_settings() {
  printf '"INITIALIII"\r\n'
  printf '"%s","%s"\r\n' "Baud rate" "${2:-9600}" Parity N "Data bits" 8 "Stop bits" 1 Echo N \
    Messages N "Strip #1" 0 "Replace #1" 0 "Strip #2" 0 "Replace #2" 0 "Strip #3" 0 \
    "Replace #3" 0 "Pacing p=" "" "Default drive" "" "Margin width" 0 \
    "Screendump file" SCRNDUMP.ZLK "Redial delay" 30 "Connect prompt" CONNECT \
    "Line 25 help" N Foreground 7 Background 0 "High inten." 15 "Print port" LPT1: \
    "Print init." "" "Print width" 80 "Comm. port" "$1" "Comm. init." "" "Modem init." "" \
    "C/R subst." "}"
  printf '"INITIALIII"\r\n'
}
