# Draws the AD curve from the samples that ad-curve-samples prints.
# Usage: gnuplot -e "samples='file'; output='doc/curve.png'" doc/curve.gp
set terminal pngcairo size 1100,680 enhanced font "DejaVu Sans,11"
set output output
set title "The AD curve and the answers ad-inverse gives" font ",14"
set xlabel "x"
set ylabel "AD"
set xrange [0:74]
set yrange [-40000:700000]
set format y "%.0f"
set grid lc rgb "#dddddd"
set key top right box opaque

# The region boundary, where the curve jumps down.
set arrow from 6.57, graph 0 to 6.57, graph 1 nohead dt 3 lc rgb "#888888"
set label "x = 6.57: the curve jumps\ndown by about 10402" at 7.5, 120000 tc rgb "#555555"

plot samples index 0 using 1:2 with lines lw 3 lc rgb "#1f77b4" title "cubic piece (x ≤ 6.57)", \
     samples index 1 using 1:2 with lines lw 3 lc rgb "#ff7f0e" title "quadratic piece (x > 6.57)", \
     samples index 2 using 1:2 with points pt 7 ps 1.6 lc rgb "#d62728" title "apex: above AD 499824.08 no x", \
     samples index 2 using 1:2:(sprintf("apex (%.2f, %.2f)", $1, $2)) with labels offset 0,1.2 notitle, \
     samples index 3 using (0):1:($2):(0) with vectors nohead dt 2 lc rgb "#2ca02c" notitle, \
     samples index 3 using 2:1 with points pt 9 ps 1.6 lc rgb "#2ca02c" title "answer for an AD level", \
     samples index 3 using ($2 <= 40 ? $2 : NaN):1:3 with labels left offset 1,0.8 tc rgb "#2ca02c" notitle, \
     samples index 3 using ($2 > 40 ? $2 : NaN):1:3 with labels right offset -1,0.8 tc rgb "#2ca02c" notitle, \
     samples index 4 using 1:2 with points pt 6 ps 1.8 lw 2 lc rgb "#9467bd" title "x = 5: AD 169386, answered as 64.04", \
     samples index 5 using 1:2:($3 - $1):(0) with vectors nohead dt 4 lw 2 lc rgb "#8c564b" \
       title "the quadratic at 6.57: below this AD, x is above 62.35", \
     samples index 5 using 3:2 with points pt 5 ps 1.3 lc rgb "#8c564b" notitle, \
     samples index 5 using (($1 + $3) / 2):2:(sprintf("AD %.2f → x = %.2f (falling side)", $2, $3)) \
       with labels offset 0,-1 tc rgb "#8c564b" notitle
