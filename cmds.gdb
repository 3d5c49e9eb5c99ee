set breakpoint pending on
set pagination off
break XSetIOErrorHandler
commands
bt 3
continue
end
run
