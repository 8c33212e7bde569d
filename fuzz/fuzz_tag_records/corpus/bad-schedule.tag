01012026
12312026

True
08:00
17:30

True
False
True
True
True
True
True
False
1